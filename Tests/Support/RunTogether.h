#pragma once

// Runs body(thread index) on `count` threads that start together, so that
// they race for whatever the body touches first, and waits for all of them.

#include <atomic>
#include <thread>
#include <vector>

template<typename Body>
void RunTogetherOnThreads(int count, Body body)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < count; ++index)
    {
        threads.emplace_back([&, index] {
            ready.fetch_add(1);
            while (ready.load() < count)
                std::this_thread::yield();
            body(index);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// A procedural package's graphs, built from their JSON file and checked as
// the engine parses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace procedural_package_build_test
{
namespace
{
// Builds a one-object JSON package that names a graph file in the test's temporary folder, then
// checks the bytes or the log that come back. The helper passes that folder along as the place
// where the file name is looked up, so a test must write its graph there first. The failing cases
// name a file with an unknown node kind and one that was not written at all.
bool BuildPackage(const TemporaryFolder& content, const char* file, dynamic_array<uint8_t>& bytes)
{
    const std::string source = std::string(R"({"objects": [{"class": "SubstanceArchive", "id": 1, "graph": ")") +
                               file + R"(", "fields": {"m_Name": "Rock"}}]})";
    return BuildSerializedFileFromJson("p.json", source.c_str(), bytes, content.Path().c_str());
}

TEST(ProceduralPackageBuildTest, AGraphFileBuildsIntoThePackageAndAMalformedOneFailsNamingItsFault)
{
    TemporaryFolder content;
    const std::string graph = R"({"graphs": [{"name": "Rock", "nodes": [{"id": "n", "kind": "noise"}],
        "outputs": [{"name": "height", "uid": 3, "node": "n"}]}]})";
    content.WriteFile("Rock.graph.json", graph);
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildPackage(content, "Rock.graph.json", bytes));
    const std::string file(bytes.begin(), bytes.end());
    EXPECT_NE(file.find(graph), std::string::npos) << "the package holds the graph document";

    content.WriteFile("Bad.graph.json", R"({"graphs": [{"name": "Rock", "nodes": [{"id": "n", "kind": "swirl"}], "outputs": []}]})");
    for (const auto& [name, message] :
         {std::pair<const char*, const char*>{"Bad.graph.json", "p.json: SubstanceArchive 1: graph \"Rock\": node \"n\" has no id or an unknown kind \"swirl\""},
          {"Missing.graph.json", "p.json: SubstanceArchive 1: the graph file cannot be read"}})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(BuildPackage(content, name, bytes));
        // Exactly one entry is asserted, which keeps the index below in range and also makes a
        // second log line for the same fault a failure.
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, message);
    }
}
}
}

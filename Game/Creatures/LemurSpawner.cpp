#include "Game/Creatures/LemurSpawner.h"

#include "Game/Presentation/CameraController.h"

namespace Game
{
bool LemurSpawner::AllowsSequence(CustomSequence* sequence)
{
    CameraController* camera = CameraController::get_Instance();
    if (Object::op_Equality(camera, nullptr) || camera->get_transform()->get_position().x > deliveryX)
        return false;
    if (escortSequences != nullptr)
        for (CustomSequence* escort : *escortSequences)
            if (escort == sequence)
                return false;
    return true;
}
}

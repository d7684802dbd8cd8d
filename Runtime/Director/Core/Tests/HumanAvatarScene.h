#pragma once

// A humanoid avatar written as JSON for the player tests: a human skeleton
// (node 0 above the hips, one node per human bone of a standing body, right
// along +x, facing +z, then the left index finger's three phalanges) whose
// bones have joint axes and limits, a left hand, twist factors, and an avatar
// skeleton of its own root with the human skeleton's nodes under it. Each
// node's identifier is the hash of its path from the avatar root ("Rig",
// "Rig/Hips", ...), so a hierarchy of game objects with those names binds.

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Director/HumanBody.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Utilities/CRC32.h"

namespace human_avatar_scene
{
using namespace kinetra::human;

inline constexpr int kParentBone[kHumanBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 10, 9, 9, 12, 13, 14, 15, 16, 17, 5, 6,
                                              11, 11, 11};
// A standing body, right along +x, facing +z: each human bone's position.
inline constexpr float kStanding[kHumanBoneCount][3] = {
    {0, 1.0f, 0},      {-0.1f, 0.95f, 0}, {0.1f, 0.95f, 0}, {-0.1f, 0.5f, 0},   {0.1f, 0.5f, 0},   {-0.1f, 0.05f, 0},
    {0.1f, 0.05f, 0},  {0, 1.1f, 0},      {0, 1.3f, 0},     {0, 1.4f, 0},       {0, 1.55f, 0},     {0, 1.65f, 0},
    {-0.05f, 1.5f, 0}, {0.05f, 1.5f, 0},  {-0.2f, 1.5f, 0}, {0.2f, 1.5f, 0},    {-0.45f, 1.5f, 0}, {0.45f, 1.5f, 0},
    {-0.7f, 1.5f, 0},  {0.7f, 1.5f, 0},   {-0.1f, 0, 0.1f}, {0.1f, 0, 0.1f},    {-0.03f, 1.7f, 0.1f}, {0.03f, 1.7f, 0.1f},
    {0, 1.6f, 0.1f}};
// The left index finger's three phalanges follow the left hand along -x.
inline constexpr int kFingerNodes = 3;

inline std::string Number(float value)
{
    return std::to_string(value);
}

inline uint32_t PathID(const std::string& path)
{
    return path.empty() ? 0u : CRC32End(CRC32Update(CRC32Begin(), path.data(), path.size()));
}

// The skeleton's nodes in order: node 0 ("Rig") above the hips, one per human bone, then the
// finger's phalanges; each with its parent (-1 for node 0), its path and its local position.
struct RigNode
{
    std::string name;
    std::string path;
    int parent;
    float x, y, z;
};

inline std::vector<RigNode> RigNodes()
{
    std::vector<RigNode> nodes{{"Rig", "Rig", -1, 0, 0, 0}};
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int parent = kParentBone[bone];
        const float* at = kStanding[bone];
        const float* above = parent < 0 ? nullptr : kStanding[parent];
        const int parentNode = parent < 0 ? 0 : parent + 1;
        const std::string name = HumanBoneName(bone);
        nodes.push_back({name, nodes[size_t(parentNode)].path + "/" + name, parentNode, at[0] - (above ? above[0] : 0),
                         at[1] - (above ? above[1] : 0), at[2] - (above ? above[2] : 0)});
    }
    for (int phalanx = 0; phalanx < kFingerNodes; ++phalanx)
    {
        const int parentNode = phalanx == 0 ? 1 + kLeftHand : kHumanBoneCount + phalanx;
        const std::string name = "Index" + std::to_string(phalanx + 1);
        nodes.push_back({name, nodes[size_t(parentNode)].path + "/" + name, parentNode, -0.04f, 0, 0});
    }
    return nodes;
}

// The human skeleton's parts as JSON lists (without their closing brackets).
struct SkeletonParts
{
    std::string nodes, ids, pose, axes;
    // The same nodes one index on, under a root of their own (identifier 0, the empty path).
    std::string avatarNodes, avatarPose;
};

// Node 0 above the hips, one node per human bone under its human parent, then the index finger.
inline SkeletonParts HumanSkeletonParts()
{
    SkeletonParts parts{R"([{"m_ParentId": -1, "m_AxesId": -1})", std::to_string(PathID("Rig")), R"([{})", "",
                        R"([{"m_ParentId": -1, "m_AxesId": -1}, {"m_ParentId": 0, "m_AxesId": -1})", R"([{}, {})"};
    auto addNode = [&parts](int parent, int axes, int64_t id, float x, float y, float z) {
        parts.nodes += R"(, {"m_ParentId": )" + std::to_string(parent) + R"(, "m_AxesId": )" + std::to_string(axes) + "}";
        parts.avatarNodes += R"(, {"m_ParentId": )" + std::to_string(parent + 1) + R"(, "m_AxesId": -1})";
        parts.ids += ", " + std::to_string(id);
        const std::string at = R"(, {"t": {"x": )" + Number(x) + R"(, "y": )" + Number(y) + R"(, "z": )" + Number(z) + "}}";
        parts.pose += at;
        parts.avatarPose += at;
    };
    auto addAxes = [&parts](int index, float preTurn) {
        parts.axes += std::string(index == 0 ? "" : ", ") + R"({"m_PreQ": {"x": 0, "y": 0, "z": )" +
                      Number(std::sin(preTurn)) + R"(, "w": )" + Number(std::cos(preTurn)) +
                      R"(}, "m_PostQ": {"x": 0, "y": 0, "z": 0, "w": 1},
                  "m_Sgn": {"x": 1, "y": -1, "z": 1}, "m_Length": 0.2, "m_Type": 1,
                  "m_Limit": {"m_Min": {"x": -1.2, "y": -0.8, "z": -1.4}, "m_Max": {"x": 1.2, "y": 0.8, "z": 1.4}}})";
    };
    const std::vector<RigNode> rig = RigNodes();
    for (size_t node = 1; node < rig.size(); ++node)
    {
        const int axes = int(node) - 1;
        addNode(rig[node].parent, axes, int64_t(PathID(rig[node].path)), rig[node].x, rig[node].y, rig[node].z);
        addAxes(axes, axes < kHumanBoneCount ? 0.05f * float(axes % 4) : 0.0f);
    }
    return parts;
}

inline std::string HumanSkeleton()
{
    const SkeletonParts parts = HumanSkeletonParts();
    return R"("m_Skeleton": {"data": {"m_Node": )" + parts.nodes + R"(], "m_ID": [)" + parts.ids +
           R"(], "m_AxesArray": [)" + parts.axes + R"(]}}, "m_SkeletonPose": {"data": {"m_X": )" + parts.pose + "]}}";
}

// The avatar skeleton: its root, then the human skeleton's nodes with their identifiers.
inline std::string AvatarSkeleton()
{
    const SkeletonParts parts = HumanSkeletonParts();
    const std::string pose = R"({"data": {"m_X": )" + parts.avatarPose + "]}}";
    return R"("m_AvatarSkeleton": {"data": {"m_Node": )" + parts.avatarNodes + R"(], "m_ID": [0, )" + parts.ids +
           R"(]}}, "m_AvatarSkeletonPose": )" + pose + R"(, "m_DefaultPose": )" + pose;
}

inline std::string AvatarJson()
{
    std::string bones;
    std::string masses;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        bones += (bone == 0 ? "" : ", ") + std::to_string(bone + 1);
        masses += (bone == 0 ? "" : ", ") + std::string("0.04");
    }
    std::string fingers;
    for (int h = 0; h < kHandBoneCount; ++h)
        fingers += (h == 0 ? "" : ", ") + std::to_string(h >= 3 && h < 6 ? kHumanBoneCount + 1 + (h - 3) : -1);
    return R"({"class": "Avatar", "fields": {"m_Name": "Rider", "m_AvatarSize": 32768,
        "m_Avatar": {)" + AvatarSkeleton() + R"(, "m_Human": {"data": {)" + HumanSkeleton() + R"(, "m_HumanBoneIndex": [)" + bones + R"(],
            "m_HumanBoneMass": [)" + masses + R"(], "m_LeftHand": {"data": {"m_HandBoneIndex": [)" + fingers + R"(]}},
            "m_HasLeftHand": true, "m_ForeArmTwist": 0.25, "m_ArmTwist": 1, "m_UpperLegTwist": 1, "m_LegTwist": 1}}}}})";
}
}

/*
 * Builds the coin store's scene as JSON text, gluing field fragments into script records.
 * References decide the order: an object is added first, and its ID then goes into the fields of
 * whatever points to it. AddRowPrefab is the exception, because the parts and the row point to
 * each other, so it works out the row's ID before the row is added. StoreScene passes the pip
 * prefab into that function and gives the returned row to the store page, while the caller's
 * articles are joined with CatalogKeys in the catalog's record.
 */
#include "Game/UI/Tests/StoreScene.h"

#include <vector>

#include "Game/UI/Tests/TapRig.h"

namespace store_test
{
namespace
{
std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// Kit scripts are named with their assembly and namespace, so Label becomes
// FenraUI.dll:FenraUI.Label, while the game's own scripts are passed to Script by their bare
// names.
std::string Ui(const std::string& kind, const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI." + kind, fields);
}

std::string Under(int64_t parentTransform)
{
    return R"({"m_Father": )" + Ref(parentTransform) + "}";
}

// The row prefab: its parts are written first, under the row object written after them, so that the row's
// references point back to them.
int64_t AddRowPrefab(SceneDocument& scene, int64_t parentTransform, int64_t pipPrefab)
{
    struct Part
    {
        const char* name;
        std::vector<std::string> components;
        // The row script's field that receives the part, or nullptr when the part goes into an
        // array or is referenced by its transform; those are picked out by name below.
        const char* field;
    };
    const std::vector<Part> parts = {
        {"Content", {}, "content"},          {"Buy", {}, "buyState"},          {"Poor", {}, "poorState"},
        {"Owned", {}, "ownedState"},         {"Owned Mark", {}, "ownedMark"},  {"Badge", {}, "newBadge"},
        {"Level Object", {}, nullptr},       {"Title", {Ui("Label")}, "titleLabel"},
        {"Description", {Ui("Label")}, "descriptionLabel"},
        {"Price", {Ui("Label")}, nullptr},   {"Status", {Ui("Label")}, nullptr},
        {"Quantity", {Ui("Label")}, "quantityLabel"},
        {"Button", {Ui("AtlasSprite"), Ui("Button")}, "buyButton"},
        {"Extra Anchor", {}, nullptr},       {"Pips", {Ui("AtlasSprite")}, "pipContainer"},
    };
    // Each part takes one ID for its object, one for its transform and one per component. The 15
    // parts hold 8 components, so the row lands 15 * 2 + 8 = 38 past the next free ID: if that is
    // 100, the row object is 138 and its transform 139. Adding anything else to the scene before
    // the row would give the parts a wrong parent.
    int64_t rowObject = scene.NextID();
    for (const Part& part : parts)
        rowObject += 2 + static_cast<int64_t>(part.components.size());
    const int64_t rowTransform = rowObject + 1;
    // Each entry is appended with a leading comma and space; substr(2) below drops the first pair,
    // since these fields open the row script's record.
    std::string fields;
    std::string levelObjects, priceLabels, statusLabels, extraAnchor;
    for (const Part& part : parts)
    {
        const auto placed = scene.AddGameObject(part.name, part.components, Under(rowTransform));
        // With several components the last one is the target, so the Button part refers to its
        // Button script and not to the AtlasSprite before it.
        const std::string target = part.components.empty() ? Ref(placed.gameObject) : Ref(placed.components.back());
        if (part.field != nullptr)
            fields += std::string(", \"") + part.field + "\": " + target;
        else if (std::string(part.name) == "Level Object")
            levelObjects = Ref(placed.gameObject);
        else if (std::string(part.name) == "Price")
            priceLabels = target;
        else if (std::string(part.name) == "Status")
            statusLabels = target;
        else
            extraAnchor = Ref(placed.transform);
    }
    fields += R"(, "levelObjects": [)" + levelObjects + R"(], "priceLabels": [)" + priceLabels + R"(], "statusLabels": [)" +
              statusLabels + R"(], "extraAnchor": )" + extraAnchor + R"(, "pipPrefab": )" + Ref(pipPrefab) +
              R"(, "pipFilledColour": {"r": 1, "g": 0, "b": 0, "a": 1}, "pipEmptyColour": {"r": 0, "g": 0, "b": 1, "a": 1},
                  "unavailableColour": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})";
    // The row takes the taps: the event camera sends it the click.
    const auto row = scene.AddGameObject(
        "Row", {Ui("HitBox", R"("size": {"x": 400, "y": 80, "z": 1})"), SceneDocument::Script("StoreItemRow", fields.substr(2))},
        Under(parentTransform));
    return row.gameObject;
}
}

std::string CatalogKeys()
{
    return R"("upgradeLabelKey": "UPGRADE", "maxedLabelKey": "MAXED", "buyLabelKey": "BUY", "ownedLabelKey": "OWNED",
              "confirmConsumableKey": "{0} {1} FOR {2}?", "confirmUnlockKey": "UNLOCK {0} FOR {1}?",
              "confirmGrantedKey": "GET {0} FOR {1}?", "confirmLevelKey": "{0} LEVEL {1} FOR {2}?",
              "confirmTitleKey": "CONFIRM", "confirmYesKey": "YES", "confirmNoKey": "NO",
              "poorTitleKey": "POOR", "poorMessageKey": "{0} NEEDED, {1} OWNED",
              "boughtTitleKey": "BOUGHT", "boughtConsumableKey": "YOU HAVE {0} {1}", "boughtUnlockKey": "{0} UNLOCKED",
              "levelUpTitleKey": "LEVEL UP", "levelUpMessageKey": "{0} AT LEVEL {1} OF {2}", "maxReachedKey": "MAXED OUT",
              "okButtonKey": "OK")";
}

std::string Article(const std::string& fields)
{
    return "{" + fields + "}";
}

SceneDocument StoreScene(const std::string& articles, bool withSaveManager)
{
    SceneDocument scene;
    const auto root = tap_rig::AddTapRig(scene);
    if (withSaveManager)
        scene.AddGameObject("Bootstrap", {SceneDocument::Script("GameController"), SceneDocument::Script("SaveManager")});
    scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"), SceneDocument::Script("GoalManager"),
                                 SceneDocument::Script("AnalyticsEvents")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
    const auto title = scene.AddGameObject("Dialog Title", {Ui("Label")});
    const auto message = scene.AddGameObject("Dialog Message", {Ui("Label")});
    scene.AddGameObject("Dialog", {SceneDocument::Script("DialogBox", R"("titleLabel": )" + Ref(title.components[0]) +
                                                                           R"(, "messageLabel": )" + Ref(message.components[0]))});
    scene.AddGameObject("Global Sounds", {SceneDocument::Script("GlobalSoundObject")});
    const int64_t wingsuit = scene.AddObject(SceneDocument::Script("GameMode", R"("kind": 2)"));
    scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + Ref(wingsuit) + "]")});

    const auto prefabs = scene.AddGameObject("Prefabs", {}, "{}", false);
    const auto pip = scene.AddGameObject("Pip", {Ui("AtlasSprite")}, Under(prefabs.transform));
    const auto decoration = scene.AddGameObject("Decoration", {Ui("AtlasSprite")}, Under(prefabs.transform));
    const int64_t row = AddRowPrefab(scene, prefabs.transform, pip.gameObject);

    // With cells 100 high and hit boxes 80 high, neighbouring rows leave 20 units between them
    // that belong to no row.
    const auto list = scene.AddGameObject("List", {Ui("Grid", R"("cellHeight": 100, "arrangement": 1)")}, Under(root.transform));
    std::string items = articles;
    // The quotes belong to the placeholder, so the whole JSON string gives way to an unquoted
    // reference. The search restarts from the front after each replacement and ends because the
    // inserted reference does not contain the placeholder.
    for (size_t at = items.find(kDecoration); at != std::string::npos; at = items.find(kDecoration))
        items.replace(at, std::string(kDecoration).size(), Ref(decoration.gameObject));
    scene.AddGameObject("Catalog", {SceneDocument::Script("StoreCatalog", R"("items": [)" + items + "], " + CatalogKeys() +
                                                                             R"(, "purchaseCounter": {"kind": 95, "scope": 1})")});
    const auto menus = scene.AddGameObject("Menus", {});
    scene.AddGameObject("Store Page",
                        {SceneDocument::Script("StorePage", R"("rowPrefab": )" + Ref(row) + R"(, "listContainer": )" +
                                                                Ref(list.gameObject) + R"(, "grid": )" + Ref(list.components[0]))},
                        Under(menus.transform), false);
    return scene;
}
}

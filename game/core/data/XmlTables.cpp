/*
 * Overwrites records in the shared game data tables with values read from three XML files. A
 * loader hands ReadItems a callback; ReadItems opens the file through OpenDataXml, turns an
 * element's name into an id and calls back with both, and the callback builds a fresh record and
 * stores it under that id. The name tables inside GetGameData() must therefore be filled before a
 * loader runs, because an element that finds no id is dropped.
 */
#include "game/core/data/XmlTables.h"

#include <vector>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Paths.h"
#include "game/core/data/GameDataFiles.h"

using namespace TarnEngine;

namespace {

constexpr int kTableEquipmentLevels = 4;

// "YL%d" and level 2 give the attribute "YL2".
std::vector<float> PerLevel(const XmlNode& item, const char16_t* pattern, int levels) {
    // Levels count from 1 but the vector from 0, so "YL1" lands in values[0] and "YL4" in
    // values[3]. A missing attribute still takes its slot as 0, which keeps the later levels at
    // their index.
    std::vector<float> values;
    for (int level = 1; level <= levels; ++level) {
        values.push_back(item.GetAttributeFloat(WString::Format(pattern, level), 0.0f));
    }
    return values;
}

// An unknown name gives id 0 instead of an error, so a record can be stored with a variable id of
// 0.
int32_t IdOf(const IdsByName& table, const WString& name) {
    auto found = table.find(name);
    return found == table.end() ? 0 : found->second.id;
}

// Calls read(item, id) for every element whose "name" is in the table.
template <class Read>
void ReadItems(const char16_t* fileName, const char16_t* element, const IdsByName& names, Read read) {
    XmlNode* root = OpenDataXml(fileName);
    if (!root) return;
    std::vector<XmlNode*> items;
    root->GetNodes(element, items);
    for (const XmlNode* item : items) {
        auto entry = names.find(item->GetAttribute(u"name", WString()));
        if (entry != names.end()) read(*item, entry->second.id);
    }
}

}  // namespace

XmlNode* OpenDataXml(const char16_t* fileName) {
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    if (!documents) return nullptr;
    const FileSystemManager* files = FileSystemManager::GetInstance();
    // Without a file system manager the name also falls back to the program's folder.
    const WString name = files && files->Exists(fileName) ? WString(fileName) : GetModuleFolder(true) + fileName;
    return documents->GetDocument(name, false);
}

void LoadEquipmentsXml() {
    SGameData& data = GetGameData();
    ReadItems(u"Equipments.xml", u"Item", data.names.powerUpIds, [&](const XmlNode& item, int32_t id) {
        SEquipmentDef equipment;
        equipment.id = id;
        equipment.yellowCost = PerLevel(item, u"YL%d", kTableEquipmentLevels);
        equipment.blueCost = PerLevel(item, u"BL%d", kTableEquipmentLevels);
        equipment.redCost = PerLevel(item, u"RL%d", kTableEquipmentLevels);
        equipment.greenCost = PerLevel(item, u"GL%d", kTableEquipmentLevels);
        equipment.coinsMin = PerLevel(item, u"CoinsMinL%d", kTableEquipmentLevels);
        equipment.coinsMax = PerLevel(item, u"CoinsMaxL%d", kTableEquipmentLevels);
        equipment.discountMax = PerLevel(item, u"DiscountMaxL%d", kTableEquipmentLevels);
        equipment.var1Id = IdOf(data.names.variableIds, item.GetAttribute(u"Var1", WString()));
        equipment.var1Values = PerLevel(item, u"Var1L%d", kTableEquipmentLevels);
        equipment.var2Id = IdOf(data.names.variableIds, item.GetAttribute(u"Var2", WString()));
        equipment.var2Values = PerLevel(item, u"Var2L%d", kTableEquipmentLevels);
        // The record was built from nothing, so attributes left out become 0 and do not keep the
        // value loaded earlier. When two elements share a name, the later one wins.
        data.equipment[id] = std::move(equipment);
    });
}

void LoadAchievementsXml() {
    SGameData& data = GetGameData();
    ReadItems(u"Achivements.xml", u"Item", data.names.achievementIds, [&](const XmlNode& item, int32_t id) {
        SAchievementDef achievement;
        achievement.id = id;
        achievement.counterId = IdOf(data.names.variableIds, item.GetAttribute(u"Var1", WString()));
        // Achievements have three thresholds, "Var1L1" to "Var1L3".
        achievement.thresholds = PerLevel(item, u"Var1L%d", 3);
        data.achievements[id] = std::move(achievement);
    });
}

void LoadSettingsXml() {
    SGameData& data = GetGameData();
    ReadItems(u"Settings.xml", u"param", data.names.settingIds, [&](const XmlNode& item, int32_t id) {
        data.settings[id] = SSetting{id, item.GetAttributeFloat(u"value", 0.0f)};
    });
}

void LoadDataXmlFiles() {
    LoadEquipmentsXml();
    LoadAchievementsXml();
    LoadSettingsXml();
}

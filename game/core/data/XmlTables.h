#pragma once
// "Equipments.xml", "Achivements.xml" and "Settings.xml" let the designers
// replace entries of the equipment, achievement and setting tables of
// "gamedata.bin". Each element names its entry through a name table of
// "gamedata.bin" and replaces the whole record; an element whose name is not
// in the table is skipped, and a missing or unparsable file changes nothing.

namespace TarnEngine {
class XmlNode;
}

// The document's root from the file system, else from the program's folder; null when missing.
TarnEngine::XmlNode* OpenDataXml(const char16_t* fileName);

void LoadEquipmentsXml();
void LoadAchievementsXml();
void LoadSettingsXml();
// The three files, in that order.
void LoadDataXmlFiles();

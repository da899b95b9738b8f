#pragma once
// The readable form of "leveldata.bin" and "gamedata.bin": one XML element
// per record, named after its field. Scalars and lists of numbers are
// attributes (lists space-separated); lists, maps and nested records are
// child elements, list and map entries "item" elements (a map's key in the
// attribute "key"). Values equal to zero or empty are left out and read back
// as such. Floats are written with the fewest digits that read back to the
// same value, so binary -> XML -> binary gives the same bytes, and XML
// written by this tool gives the same text again. Numbers are read whole, in
// decimal, and must fit their field (floats beyond the float range become
// the largest float of their sign).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/XmlNode.h"
#include "game/core/data/GameDataTypes.h"

namespace GameDataTool {

std::unique_ptr<TarnEngine::XmlNode> ToXml(const SLevelData& data);
std::unique_ptr<TarnEngine::XmlNode> ToXml(const SGameData& data);
// False when the root element is not the one the data's form writes, or a
// field's text is not a number of its type; `fault` then names the field
// (element path and attribute) and its text.
bool FromXml(const TarnEngine::XmlNode& root, SLevelData& data, std::string& fault);
bool FromXml(const TarnEngine::XmlNode& root, SGameData& data, std::string& fault);

// The file bytes of the data.
std::vector<uint8_t> ToBinary(const SLevelData& data);
std::vector<uint8_t> ToBinary(const SGameData& data);

}  // namespace GameDataTool

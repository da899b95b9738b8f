#pragma once
// The text service: lays texts out and renders them into cached textures. The
// Renderer creates it when it initialises and deletes it at teardown.

#include "engine/core/base/Singleton.h"

namespace TarnEngine {

class TextRenderer : public Singleton<TextRenderer> {};

}  // namespace TarnEngine

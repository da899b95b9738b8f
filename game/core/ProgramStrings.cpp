/*
 * Holds the fixed table of start-up and crash texts, and hands it to the engine as a pointer and
 * an entry count.
 */
#include "game/core/ProgramStrings.h"

#include "engine/platform/ResourceStrings.h"

#include <iterator>

namespace {

using TarnEngine::Platform::ResourceString;

// The ids need not be consecutive: 905 has no entry. The table has static storage, so the pointer
// passed on stays valid after RegisterProgramStrings() returns.
const ResourceString kProgramStrings[] = {
    {901, u"Critical Error"},
    {902, u"We are unable to find a way to display the game adequately.\n\nThis may be due to other running "
          u"graphically intensive applications, or a computer that is below our minimum system requirements."},
    {903, u"You are running in a terminal services session, which is not supported."},
    {904, u"Not enough available video memory. Please close any other graphically intensive applications that "
          u"are running to free up memory, and then try running this game again."},
    {906, u"We're sorry, but %s has encountered a critical error and must be shut down. If this persists, please "
          u"contact technical support. We apologize for the inconvenience this has caused."},
};

}  // namespace

void RegisterProgramStrings() {
    TarnEngine::Platform::RegisterResourceStrings(kProgramStrings, std::size(kProgramStrings));
}

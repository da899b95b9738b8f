#include "a.lua"

===
#include "a.lua"
#include "a.lua"
#include "a.lua"
#include "a.lua"

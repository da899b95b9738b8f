#include "a.lua"

===
#include "b.lua"
#include "a.lua"

===
#include "a.lua"

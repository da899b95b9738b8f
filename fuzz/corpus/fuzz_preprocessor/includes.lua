#include "a.lua"
x = FROM_A + FROM_B

===
#include "b.lua"
#define FROM_A 1

===
-- macros only
#define FROM_B 2

-- a plain script
local t = {1, 2, 3}
for i = 1, #t do
	print(t[i] .. "x", 1..2, 3.5e-2)
end
s = [[long
string]] --[[ long
comment ]] x = 1

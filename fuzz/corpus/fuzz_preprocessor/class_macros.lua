#define _clType(x) local __type = {}; __type._type = #x; __type._parents = {}; __type._fields = {}; __type._fields.__type = #x
 		#define _clParent(x) table.insert(__type._parents, #x)
 		#define _clMember(#x) __type._fields
 		#define _clEnd(#x) BuildType(__type); __type = nil
_clType(Dial)
_clParent(LuaSubclass)
_clMember(Dial).Turn = function(self) end
_clEnd(Dial)

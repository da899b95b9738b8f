#define A 1
#define B A+A
#define ADD(a, b) (a + b)
#define F(a, #rest) f(a, rest)
#define S(x) #x
#define CAT(a, b) a ## b
x = B + ADD(1,
 2) + F(1) + F(1, 2, 3)
s = S(name) .. CAT(fo, o) .. __FILE__ .. __LINE__
#undef A

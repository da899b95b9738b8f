#define F(a) a
F((1})
F(1
#define A+1
#t
s = "open

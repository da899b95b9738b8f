#define A A A A A A A A
A
#define G(x) G(x) G(x)
G(1)

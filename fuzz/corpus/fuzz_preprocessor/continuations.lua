a = 1 + \
 2 \  
 + 3
#define LONG 1 + \
 2
x = LONG \
#ifdef SYSTEM_TIME
#ifndef NOPE
x = GAME_TIME
#else
#error
#endif
#else
y = 1
#endif
#warning "done"

#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
#ifdef NOPE
x
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif

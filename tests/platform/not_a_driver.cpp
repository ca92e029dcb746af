// A shared object that is not a driver image: it has no entry function.
extern "C" __attribute__((visibility("default"))) int tarnwick_something_else() { return 42; }

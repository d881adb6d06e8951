// Nothing in the entry file calls this: the module holds it all the same.
extern "C" __attribute__((visibility("default"))) int plugUnused() { return 1; }

// A loadable module for the loader's tests.
extern "C" __attribute__((visibility("default"))) int TESTENTRY(int x) { return x + 1; }

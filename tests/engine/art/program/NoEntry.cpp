// A module that forgot its entry function.
extern "C" __attribute__((visibility("default"))) int reel_test_something_else();
extern "C" int reel_test_something_else() {
    return 42;
}

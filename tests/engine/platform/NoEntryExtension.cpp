// A shared library that is not an extension: it exports none of the entry points.
extern "C" int something_else();

extern "C" __attribute__((visibility("default"))) int something_else() {
    return 42;
}

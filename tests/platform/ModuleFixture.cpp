// The shared library that the module tests load.
extern "C" __attribute__((visibility("default"))) int tavro_fixture_answer() {
    return 42;
}

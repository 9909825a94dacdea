// The library that test_plugin_needs_dependency.so needs.
extern "C" __attribute__((visibility("default"))) int tavro_test_dependency_answer() {
    return 42;
}

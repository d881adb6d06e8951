// A shared library with a string table of its own, linked by bvxtest_nostrings.
extern "C" __attribute__((visibility("default"))) int bvxtest_dep_value()
{
    return 7;
}

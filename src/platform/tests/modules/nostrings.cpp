// A module without a string table that depends on one with a table (libbvxtest_dep.so).
extern "C" int bvxtest_dep_value();

extern "C" __attribute__((visibility("default"))) int bvxtest_nostrings_value()
{
    return bvxtest_dep_value() + 1;
}

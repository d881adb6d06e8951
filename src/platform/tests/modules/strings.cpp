// A module with its own string table (res/strings.tsv).
extern "C" __attribute__((visibility("default"))) int bvxtest_strings_value()
{
    return 42;
}

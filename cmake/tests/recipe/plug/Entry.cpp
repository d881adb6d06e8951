int plugBody();

extern "C" __attribute__((visibility("default"))) long createPlugin(void*& object)
{
    object = nullptr;
    return plugBody();
}

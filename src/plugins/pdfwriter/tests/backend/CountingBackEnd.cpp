// A stand-in export back end for the plug-in's binding tests: counts the objects it makes and
// the saves it gets, and answers every save with success.
#include "framework/exp/IDelayExporter.h"

namespace {

int g_creates = 0;
int g_saves = 0;

class CountingBackEnd : public bvxexp::IDelayExporter {
public:
    Status save(const wchar_t*, const std::shared_ptr<bvx::IDocument>&, std::shared_ptr<bvx::Preferences>,
                bvx::IStatusManager*) override
    {
        ++g_saves;
        return SUCCESS;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) long create(bvxexp::IDelayExporter*& object)
{
    ++g_creates;
    object = new CountingBackEnd();
    return 0;
}

extern "C" __attribute__((visibility("default"))) long destroy(bvxexp::IDelayExporter*& object)
{
    delete object;
    object = nullptr;
    return 0;
}

extern "C" __attribute__((visibility("default"))) int countedCreates()
{
    return g_creates;
}

extern "C" __attribute__((visibility("default"))) int countedSaves()
{
    return g_saves;
}

#include "SlideFakes.h"

#include "rendertools/ImageWriter.h"

namespace slidetest {

using namespace bvxslides;

namespace {

class Recorder : public IDispatch {
public:
    Recorder(std::shared_ptr<IDispatch> inner, std::shared_ptr<CallLog> log) : m_inner(std::move(inner)), m_log(std::move(log)) {}

    HRESULT getIDsOfNames(const std::wstring& name, std::int32_t& id) override { return m_inner->getIDsOfNames(name, id); }

    HRESULT invoke(std::int32_t id, int kind, const CallArguments& arguments, Variant* result) override
    {
        const auto* object = dynamic_cast<AutomationObject*>(m_inner.get());
        const std::wstring member = object ? object->typeName() + L"." + object->memberName(id) : L"?";
        std::wstring line = member + (kind == METHOD ? L" call(" : kind == PROPERTY_GET ? L" get(" : L" put(");
        for (auto it = arguments.lastFirst.rbegin(); it != arguments.lastFirst.rend(); ++it)
            line += (it == arguments.lastFirst.rbegin() ? L"" : L", ") + it->describe();
        line += L")";
        m_log->calls.push_back(line);
        if (m_log->failures.count(member) || m_log->failures.count(line))
            return E_FAIL;
        const HRESULT hr = m_inner->invoke(id, kind, arguments, result);
        if (result && result->vt == VT_DISPATCH && result->object)
            result->object = std::make_shared<Recorder>(result->object, m_log);
        return hr;
    }

private:
    std::shared_ptr<IDispatch> m_inner;
    std::shared_ptr<CallLog> m_log;
};

} // namespace

std::shared_ptr<IDispatch> recording(std::shared_ptr<IDispatch> inner, std::shared_ptr<CallLog> log)
{
    return std::make_shared<Recorder>(std::move(inner), std::move(log));
}

ApplicationFactory recordingApplication(std::shared_ptr<CallLog> log)
{
    return [log](const std::wstring& id, DispatchPtr& application) {
        DispatchPtr inner;
        const HRESULT hr = createApplication(id, inner);
        application = inner ? recording(inner, log) : nullptr;
        return hr;
    };
}

void FlatPictures::run(unsigned int w, unsigned int h, const std::function<void()>& work)
{
    width = w;
    height = h;
    work();
}

bool FlatPictures::write(const std::wstring& f)
{
    file = f;
    const unsigned int stride = (width + 4) / 4 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height * 4, 0x80);
    return bvxglutils::ImageWriter().write(width, height, pixels.data(), f);
}

} // namespace slidetest

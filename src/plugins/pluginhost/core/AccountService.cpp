// The program's account service until the online client offers its own: nobody is logged in
// and a login reports that the service is not reachable.
#include "Account.h"

namespace bvxhost {

namespace {

class NoAccountService : public IAccountService {
public:
    bool isConnected() override { return false; }
    bool isLoggedIn() override { return false; }
    std::wstring firstName() override { return {}; }
    std::wstring lastName() override { return {}; }
    int login(const std::wstring&, const std::wstring&) override { return 6; }
    void logout() override {}
};

} // namespace

std::shared_ptr<IAccountService> defaultAccountService()
{
    return std::make_shared<NoAccountService>();
}

} // namespace bvxhost

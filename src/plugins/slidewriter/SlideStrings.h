// The slide writer's texts by id from its own string table, in the user's language; the
// English text where the table cannot be read (the code linked outside its module).
#pragma once

#include <string>

namespace bvxslides {

std::wstring slideString(unsigned int id);

} // namespace bvxslides

#include "SlideStrings.h"

#include "datatools/ResourceLoader.h"
#include "platform/Module.h"

#include <map>

namespace bvxslides {

std::wstring slideString(unsigned int id)
{
    static const std::map<unsigned int, const wchar_t*> english = {
        {101, L".ppt"},
        {102, L".pptx"},
        {103, L"PowerPoint.Application"},
        {104, L"Presentations"},
        {105, L"Add"},
        {106, L"PageSetup"},
        {107, L"SlideWidth"},
        {108, L"SlideHeight"},
        {109, L"Slides"},
        {110, L".png"},
        {111, L"SaveAs"},
        {112, L"Close"},
        {114, L"AddPicture"},
        {115, L"Shapes"},
        {116, L"Isometric View"},
        {117, L"Top View"},
        {118, L"Bottom View"},
        {119, L"Left View"},
        {120, L"Right View"},
        {121, L"Front View"},
        {122, L"Back View"},
        {123, L"Unit"},
        {124, L"Area"},
        {125, L"Volume"},
        {126, L"Density"},
        {127, L"Mass"},
        {128, L"Gravity Center : X"},
        {129, L"Gravity Center : Y"},
        {130, L"Gravity Center : Z"},
        {131, L"CG :  "},
        {133, L"Length : "},
        {134, L"Width : "},
        {135, L"Depth : "},
        {138, L"DIMENSIONS"},
        {139, L"ATTRIBUTES"},
        {140, L"Created by Brimvex"},
        {141, L"Kg/m\u00B3"},
        {142, L"The presentation is open in another program: close it there and export again."},
        {143, L"The presentation could not be saved."},
        {144, L"No picture of the model could be made for the slides."},
    };
    // Outside its module (the code linked into a test) another library's table would answer.
    const bvxsys::Module module = bvxsys::Module::findLoaded(L"slidewriter.so");
    const std::wstring text = module.isNull() ? std::wstring()
                                              : bvxsgutils::ResourceLoader::loadString(static_cast<int>(id), module);
    if (!text.empty())
        return text;
    const auto it = english.find(id);
    return it == english.end() ? std::wstring() : it->second;
}

} // namespace bvxslides

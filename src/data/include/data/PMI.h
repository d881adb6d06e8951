// Base of the product and manufacturing information (PMI) records.
#pragma once

#include "data/data_export.h"

#include <cstdint>
#include <string>

namespace bvxsg {

class DATA_API PMI
{
public:
    // Kinds set by this library's records; a TessPMI carries whatever its creator gives.
    enum PMIType : std::int32_t {
        PMI_NONE = -1,
        PMI_TEXT3D = 0,
        PMI_TEXT3D_LEADER = 1,
        PMI_MEASURE = 3,
        PMI_VIEW = 12,
        PMI_REFERENCE_PLANE = 15,
        PMI_SECTION = 17,
        PMI_VIEWSET = 18
    };

    explicit PMI(const PMIType& type);
    PMI(const PMI&) = default;
    PMI& operator=(const PMI&) = default;
    virtual ~PMI();

    // Every record returns the stored kind.
    virtual PMIType type() const = 0;

    // Never null.
    const wchar_t* name() const { return m_name.c_str(); }
    // Copies the string; null empties it.
    void setName(const wchar_t* name) { m_name = name ? name : L""; }

    std::int32_t pmiValue = 0;   // open (the outside kit's persistent id)

protected:
    PMIType storedType() const { return m_type; }

private:
    std::wstring m_name;
    PMIType m_type;
};

} // namespace bvxsg

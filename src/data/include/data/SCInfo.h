// The information table (type id 8): model-wide facts.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"

#include <cstdint>
#include <string>

namespace bvxsg {

class DATA_API SCInfo : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_INFO;

    // Length unit of the model's coordinates (unlisted values: metres). 12 and 13 are the
    // angle units of measurements.
    enum UNITS : std::int32_t {
        UNIT_METER = 0, UNIT_NANOMETER = 1, UNIT_MICROMETER = 2, UNIT_MILLIMETER = 3,
        UNIT_CENTIMETER = 4, UNIT_DECIMETER = 5, UNIT_KILOMETER = 6, UNIT_INCH = 7,
        UNIT_FOOT = 8, UNIT_YARD = 9, UNIT_MILE = 10, UNIT_MIL = 11,
        UNIT_DEGREE = 12, UNIT_RADIAN = 13
    };

    SCInfo();
    SCInfo(const SCInfo&);
    SCInfo& operator=(const SCInfo&);
    ~SCInfo() override;

    short type() const override;

    // The source file path; never null (empty when unset).
    const wchar_t* file() const { return m_file.c_str(); }
    // Replaces the path; null empties it.
    void setFile(const wchar_t* file) { m_file = file ? file : L""; }

    UNITS units = UNIT_METER;
    int infoValue1 = 0;        // open
    int viewCode = -1;         // 1 and 2: the importer builds a second set of standard views
    int infoValue2 = 0;        // open
    int rootNode = 0;          // ET_NODE key of the assembly root
    float tolerance = 0.001f;  // model tolerance

    int infoValue3 = 0;        // open
    int owner = 0;             // owner code of the document (set by the share-by-mail road)

private:
    std::wstring m_file;
};

} // namespace bvxsg

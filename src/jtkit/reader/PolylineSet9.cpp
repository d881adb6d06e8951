#include "jtkit/reader/PolylineSet9.h"

#include "jtkit/JtkShape.h"

#include <algorithm>

namespace bvxjt::detail {

namespace {

bool fail(std::string& error, const char* message)
{
    error = message;
    return false;
}

// The values of an array of `width` floats per vertex record, when it has one per record.
const float* perRecord(const std::vector<float>& values, std::size_t width, std::int32_t records)
{
    return values.size() == static_cast<std::size_t>(records) * width ? values.data() : nullptr;
}

} // namespace

bool decodePolylineSet9(ByteReader& r, const Layout& layout, JtkShape& shape, std::string& error)
{
    const int major = layout.major;
    skipVertexShapeHeader(r, major);
    const std::int32_t groups = r.i32(), polylines = r.i32(), corners = r.i32();
    if (!r.ok() || groups < 0 || polylines < 0 || corners < 0)
        return fail(error, "broken shape data: polyline header");
    // The face groups' first polylines, the polylines' first corners (each list closed by its
    // end) and the corners' vertex records: as they are in JT 9, as differences in JT 10.
    const Predictor p = major >= 10 ? Predictor::Lag1 : Predictor::None;
    std::vector<std::int32_t> groupStarts, starts, indices;
    if (!layout.packet(r, p, groupStarts, error) || !layout.packet(r, p, starts, error) ||
        !layout.packet(r, p, indices, error))
        return false;
    if (groupStarts.size() != static_cast<std::size_t>(groups) + 1 ||
        starts.size() != static_cast<std::size_t>(polylines) + 1 ||
        indices.size() != static_cast<std::size_t>(corners))
        return fail(error, "broken shape data: polyline index list differs from its count");
    r.u32(); // hash of the index lists
    const std::uint64_t binding = readU64(r);
    for (int i = 0; i < 4; ++i)
        r.u8(); // quantisation of the whole shape; each array carries its own
    const std::int32_t records = r.i32();
    if (!r.ok() || records < 0)
        return fail(error, "broken shape data: vertex record header");
    if (records == 0)
        return corners == 0 || fail(error, "broken shape data: polyline corner without a vertex record");
    // How many vertex records stand on each unique coordinate (JT 9 counts them first).
    std::int32_t uniques = -1;
    if (major < 10)
        uniques = r.i32();
    std::vector<std::int32_t> lengths;
    if (!r.ok() || (major < 10 && uniques < 0))
        return fail(error, "broken shape data: vertex record header");
    if (!layout.packet(r, Predictor::None, lengths, error))
        return false;
    if (uniques >= 0 && lengths.size() != static_cast<std::size_t>(uniques))
        return fail(error, "broken shape data: unique vertex list differs from its count");
    r.u32(); // hash of the lengths
    if (!(binding & kCoordinateBits))
        return fail(error, "polyline set without vertex coordinates");
    std::vector<float> v, n, colours;
    if (!readCoordinates(r, layout, v, error))
        return false;
    if (v.size() / 3 != lengths.size())
        return fail(error, "broken shape data: vertex coordinates differ from the unique vertex list");
    // The last record of each unique coordinate, plus one.
    std::vector<std::int64_t> ends(lengths.size());
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < lengths.size() && sum <= records; ++i) {
        if (lengths[i] < 0)
            return fail(error, "broken shape data: unique vertex list differs from the vertex records");
        ends[i] = sum += lengths[i];
    }
    if (sum != records)
        return fail(error, "broken shape data: unique vertex list differs from the vertex records");
    // Normals and colours belong to the records.
    if ((binding & kNormalBit) && !readNormals(r, layout, n, error))
        return false;
    std::vector<float> uv;
    readVertexAttributes(r, layout, binding, colours, uv);
    const float* normals = perRecord(n, 3, records);
    const float* colour = perRecord(colours, 3, records);
    std::vector<float> pv, pn, pc;
    for (std::size_t line = 0; line < static_cast<std::size_t>(polylines); ++line) {
        const std::int32_t from = starts[line], to = starts[line + 1];
        if (from < 0 || from > to || to > corners)
            return fail(error, "broken shape data: polyline past its corner list");
        if (to - from < 2)
            continue;
        pv.clear();
        pn.clear();
        pc.clear();
        for (std::int32_t c = from; c < to; ++c) {
            const std::int32_t record = indices[static_cast<std::size_t>(c)];
            if (record < 0 || record >= records)
                return fail(error, "broken shape data: polyline corner without a vertex record");
            const auto unique =
                static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), record) - ends.begin());
            pv.insert(pv.end(), &v[unique * 3], &v[unique * 3] + 3);
            const auto at = static_cast<std::size_t>(record) * 3;
            if (normals)
                pn.insert(pn.end(), normals + at, normals + at + 3);
            if (colour)
                pc.insert(pc.end(), colour + at, colour + at + 3);
        }
        const int count = to - from;
        shape.addPrimitive(pv.data(), count, normals ? pn.data() : nullptr, normals ? count : 0,
                           colour ? pc.data() : nullptr, colour ? count : 0, nullptr, 0);
    }
    return true;
}

} // namespace bvxjt::detail

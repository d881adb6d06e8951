// PMI and meta data segments.
#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/Lsg.h"
#include "jtkit/reader/Model.h"
#include "jtkit/reader/PmiLayout.h"

namespace bvxjt::detail {

namespace {
// The one element of a PMI or meta data segment: length, type GUID, base type.
bool openElement(const std::vector<std::uint8_t>& bytes, bool big, const Guid& expected, ByteReader& body,
                 std::string& error)
{
    ByteReader r(bytes.data(), bytes.size(), big);
    const std::int32_t length = r.count(1);
    // Reading is confined to the stated length, so later reads can't run into what follows the
    // element.
    body = r.sub(static_cast<std::size_t>(length));
    const Guid g = body.guid();
    body.u8();
    // Both readers are tested: the outer one for the length, the inner one for an element too
    // short for its GUID and base type.
    if (!r.ok() || !body.ok()) {
        error = "broken segment: element length past the segment";
        return false;
    }
    if (g != expected) {
        error = "segment holds an element of another type";
        return false;
    }
    return true;
}
} // namespace

bool readPMIManager(const std::vector<std::uint8_t>& bytes, bool big, JtkHierarchy& node, std::string& error,
                    int major, int minor)
{
    ByteReader r;
    if (!openElement(bytes, big, guids::PMIManagerMetaData, r, error))
        return false;
    return readPmiManagerBody(r, node, error, major, minor);
}

bool readPropertyProxy(const std::vector<std::uint8_t>& bytes, bool big, JtkHierarchy& node,
                       std::string& error, std::size_t* used, int major)
{
    ByteReader r;
    // Stays 0 when the element can't be opened.
    if (used)
        *used = 0;
    if (!openElement(bytes, big, guids::PropertyProxyMetaData, r, error))
        return false;
    // Reports the position reached from its destructor, so the early returns below are covered as
    // well as the normal end.
    struct Used {
        ByteReader& r;
        std::size_t* out;
        ~Used()
        {
            if (out)
                *out = r.pos();
        }
    } count{r, used};
    // This header takes 5 bytes from JT 10 on and 6 in JT 9, as the version shrinks from two bytes
    // to one.
    if (major >= 9) {
        r.i32(); // object id
        if (major >= 10)
            r.u8(); // version number
        else
            r.i16();
    }
    while (r.ok()) {
        const std::string key = r.mbString();
        // An empty key closes the list. A failed reader is told apart from that end after the
        // loop.
        if (key.empty())
            break;
        const std::uint8_t type = r.u8();
        JtkProperty* p = nullptr;
        switch (type) {
        case 1: p = new JtkProperty(key, r.mbString()); break;
        case 2: p = new JtkProperty(key, static_cast<int>(r.i32())); break;
        case 3: p = new JtkProperty(key, static_cast<double>(r.f32())); break;
        case 4: {
            short d[6];
            for (auto& v : d)
                v = r.i16();
            p = new JtkProperty(key, d);
            break;
        }
        default:
            // No property has been created on this path, so there is nothing to release.
            error = "broken meta data: unknown property value type";
            return false;
        }
        // Held across the hand-over to the node. If the value was cut short, the property is not
        // added and the unref below gives up the only reference taken here.
        p->ref();
        if (r.ok()) {
            p->setFlag(0);
            node.addProperty(p);
        }
        p->unref();
    }
    if (!r.ok()) {
        error = "broken meta data: property past the element";
        return false;
    }
    return true;
}

} // namespace bvxjt::detail

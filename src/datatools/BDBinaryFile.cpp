#include "datatools/BDBinaryFile.h"

#include "platform/TextCodec.h"

#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

namespace bvxsgutils {

BDBinaryFile::BDBinaryFile(const std::wstring& path, bool read)
    : m_file(nullptr), m_fileName(path)
{
    if (path.empty())
        return;
    m_file = std::fopen(bvxsys::toUtf8(path).c_str(), read ? "rb" : "wb");
    // A folder opens for reading, but holds no bytes to read.
    struct stat st {};
    if (m_file && (::fstat(::fileno(m_file), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

BDBinaryFile::~BDBinaryFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool BDBinaryFile::isValid() const
{
    return m_file != nullptr;
}

const std::wstring& BDBinaryFile::getFileName() const
{
    return m_fileName;
}

std::uint64_t BDBinaryFile::getPos() const
{
    if (!m_file)
        return 0;
    const off_t pos = ::ftello(m_file);
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

bool BDBinaryFile::isEOF() const
{
    return !m_file || std::feof(m_file) != 0;
}

void BDBinaryFile::seek(long offset, int origin)
{
    // Any other origin is refused, as the C runtime refuses it: the position stays.
    if (!m_file || origin < 0 || origin > 2)
        return;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    std::fseek(m_file, offset, whence);
}

bool BDBinaryFile::skip(long count)
{
    if (!m_file)
        return false;
    return ::fseeko(m_file, static_cast<off_t>(count), SEEK_CUR) == 0;
}

bool BDBinaryFile::readBytes(std::uint32_t& value, unsigned int size)
{
    if (!m_file)
        return false;
    unsigned char bytes[4];
    const std::size_t got = std::fread(bytes, 1, size, m_file);
    for (std::size_t i = 0; i < got; ++i) {
        value &= ~(std::uint32_t(0xFF) << (8 * i));
        value |= std::uint32_t(bytes[i]) << (8 * i);
    }
    return got == size;
}

unsigned int BDBinaryFile::writeBytes(std::uint32_t value, unsigned int size)
{
    if (!m_file)
        return 0;
    unsigned char bytes[4];
    for (unsigned int i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return static_cast<unsigned int>(std::fwrite(bytes, 1, size, m_file));
}

std::size_t BDBinaryFile::writeBlock(const void* data, std::size_t size)
{
    if (!m_file || size == 0)
        return 0;
    return std::fwrite(data, 1, size, m_file);
}

template <typename T>
bool BDBinaryFile::readValue(T& value)
{
    std::uint32_t v = static_cast<std::uint32_t>(value);
    const bool ok = readBytes(v, static_cast<unsigned int>(sizeof(T)));
    value = static_cast<T>(v);
    return ok;
}

bool BDBinaryFile::readChar(unsigned char& value)
{
    return readValue(value);
}

bool BDBinaryFile::readChar(wchar_t& value)
{
    std::uint32_t v = 0;
    const bool ok = readBytes(v, 1);
    value = ok ? static_cast<wchar_t>(v) : L'\0';
    return ok;
}

bool BDBinaryFile::readUShort(unsigned short& value)
{
    return readValue(value);
}

bool BDBinaryFile::readInt(int& value)
{
    return readValue(value);
}

bool BDBinaryFile::readUInt(unsigned int& value)
{
    return readValue(value);
}

bool BDBinaryFile::readFloat(float& value)
{
    static_assert(sizeof(float) == 4, "IEEE 754 single precision expected");
    std::uint32_t v;
    std::memcpy(&v, &value, 4);
    const bool ok = readBytes(v, 4);
    std::memcpy(&value, &v, 4);
    return ok;
}

bool BDBinaryFile::readString(std::wstring& value, unsigned int maxLength)
{
    for (;;) {
        wchar_t c = 0;
        if (!readChar(c))
            return false;
        value += c;
        if (c == L'\0' || value.size() >= maxLength)
            return true;
    }
}

unsigned int BDBinaryFile::writeChar(char value)
{
    return writeBytes(static_cast<unsigned char>(value), 1);
}

unsigned int BDBinaryFile::writeChar(wchar_t value)
{
    const std::uint32_t c = static_cast<std::uint32_t>(value);
    return writeBytes(c <= 0xFF ? c : std::uint32_t('?'), 1);
}

unsigned int BDBinaryFile::writeUShort(unsigned short value)
{
    return writeBytes(value, 2);
}

unsigned int BDBinaryFile::writeUInt(unsigned int value)
{
    return writeBytes(value, 4);
}

unsigned int BDBinaryFile::writeFloat(float value)
{
    std::uint32_t v;
    std::memcpy(&v, &value, 4);
    return writeBytes(v, 4);
}

unsigned int BDBinaryFile::writeString(const wchar_t* text)
{
    if (!text)
        return 0;
    unsigned int written = 0;
    for (const wchar_t* p = text; *p; ++p)
        written += writeChar(*p);
    written += writeChar('\0');
    return written;
}

} // namespace bvxsgutils

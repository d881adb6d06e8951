#pragma once
// Reader and writer of binary files made of little-endian numbers, single bytes and
// NUL-terminated narrow strings (one byte per character, Latin-1: byte b is the character b).
// Values are read and written field by field, least significant byte first, whatever the host's
// byte order or struct layout.
#include "datatools/datatools_export.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace bvxsgutils {

class DATATOOLS_API BDBinaryFile
{
public:
    // Opens path for reading ("rb") or writing ("wb": created or truncated); an empty path, a
    // folder or a file that cannot be opened leaves the object invalid.
    BDBinaryFile(const std::wstring& path, bool read);
    ~BDBinaryFile();

    BDBinaryFile(const BDBinaryFile&) = delete;
    BDBinaryFile& operator=(const BDBinaryFile&) = delete;

    bool isValid() const;
    const std::wstring& getFileName() const;
    // The exact position in bytes (also beyond 4 GiB); 0 when invalid.
    std::uint64_t getPos() const;
    // The end-of-file indicator: set only after a read ran into the end.
    bool isEOF() const;
    // origin: 0 start, 1 current position, 2 end. The outcome is not reported.
    void seek(long offset, int origin);
    // Moves by count bytes from the current position; false (and the position stays) when that
    // lies before the start of the file.
    bool skip(long count);

    // Each read is true when all its bytes were read; after a short read the bytes that were
    // read are already in the value.
    bool readChar(unsigned char& value);
    bool readChar(wchar_t& value);   // 0 at the end of the file
    bool readUShort(unsigned short& value);
    bool readInt(int& value);
    bool readUInt(unsigned int& value);
    bool readFloat(float& value);
    // Appends characters up to and including the terminator, or until the string's whole length
    // reaches maxLength; false when a byte could not be read.
    bool readString(std::wstring& value, unsigned int maxLength);

    // Each write returns the number of bytes written.
    unsigned int writeChar(char value);
    unsigned int writeChar(wchar_t value);   // characters above 255 are written as '?'
    unsigned int writeUShort(unsigned short value);
    unsigned int writeUInt(unsigned int value);
    unsigned int writeFloat(float value);
    // Writes the characters and a 0 byte; a null text writes nothing and returns 0.
    unsigned int writeString(const wchar_t* text);
    // Writes size bytes as they are; returns the number written.
    std::size_t writeBlock(const void* data, std::size_t size);

private:
    // Reads up to size bytes into the low-order bytes of value (little-endian), keeping the
    // high-order bytes of the bytes not read. True when all were read.
    bool readBytes(std::uint32_t& value, unsigned int size);
    unsigned int writeBytes(std::uint32_t value, unsigned int size);
    // readBytes over the sizeof(T) bytes of an integer value.
    template <typename T>
    bool readValue(T& value);

    std::FILE* m_file;
    std::wstring m_fileName;
};

} // namespace bvxsgutils

#include "GbkEncoder.h"

#include <cerrno>

#include <iconv.h>

namespace {

bool IsContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

struct GbkEncoder::Converter
{
    Converter() : cd(iconv_open("GBK", "UTF-8")) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool IsOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd;
};

GbkEncoder::GbkEncoder() : m_converter(std::make_unique<Converter>()) {}

GbkEncoder::~GbkEncoder() = default;

bool GbkEncoder::IsOpen() const
{
    return m_converter->IsOpen();
}

std::string GbkEncoder::Encode(std::string_view utf8)
{
    std::string out;
    if (!IsOpen())
        return out;
    iconv(m_converter->cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    char* in = const_cast<char*>(utf8.data());                  // iconv does not write through it
    std::size_t inLeft = utf8.size();
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t done = iconv(m_converter->cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ (not UTF-8, or no GBK code) or EINVAL (cut short at the end): one '?' for
        // the lead byte and the continuation bytes that follow it.
        out.push_back('?');
        ++in;
        --inLeft;
        while (inLeft > 0 && IsContinuationByte(static_cast<unsigned char>(*in))) {
            ++in;
            --inLeft;
        }
    }
    return out;
}

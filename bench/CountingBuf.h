#pragma once
// A stream buffer that only counts the bytes written into it, so that a
// benchmark measures a writer without the cost of keeping its output.

#include <ios>
#include <streambuf>

class CountingBuf : public std::streambuf {
public:
    long long bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += n;
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
};

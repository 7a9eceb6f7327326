#pragma once
// The entry and exit lines every operation of the library writes to the standard log stream.
#include <iostream>

namespace libquillory {

class Trace {
public:
    // Member operations: "<address> >>>>>>> name" ... "<address> <<<<<<< name".
    Trace(const void* self, const char* name) : m_self(self), m_name(name) {
        std::clog << m_self << " >>>>>>> " << m_name << std::endl;
    }
    // Free functions: ">>>>>>> name" ... "<<<<<<< name".
    explicit Trace(const char* name) : m_self(nullptr), m_name(name) { std::clog << ">>>>>>> " << m_name << std::endl; }
    ~Trace() {
        if (m_self) std::clog << m_self << " <<<<<<< " << m_name << std::endl;
        else std::clog << "<<<<<<< " << m_name << std::endl;
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

private:
    const void* m_self;
    const char* m_name;
};

}  // namespace libquillory

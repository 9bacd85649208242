// The compiled parts of Asio, its TLS layer and Beast, built once here. Every target compiles
// against them with BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION (see
// lib/asio/CMakeLists.txt), so the sources that use them no longer each compile the libraries'
// non-template code.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>

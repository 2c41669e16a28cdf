# libphonenumber as Debian ships it: headers and libraries, no CMake or
# pkg-config file. Its shared library is the one linked, by the module
# telkaro-phone.so alone (and the build's region lister): Debian's static
# archives of it, protobuf and abseil are position-independent executable
# code (local-exec thread-local storage, PC-relative references to other
# libraries), which no shared object can hold, and linked into the programs
# they would slow down every start, also of the commands that read no number.
# Gives the imported target PhoneNumber::PhoneNumber.
find_path(PhoneNumber_INCLUDE_DIR phonenumbers/phonenumberutil.h)
find_library(PhoneNumber_LIBRARY NAMES libphonenumber.so)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PhoneNumber REQUIRED_VARS PhoneNumber_LIBRARY PhoneNumber_INCLUDE_DIR)

if(PhoneNumber_FOUND AND NOT TARGET PhoneNumber::PhoneNumber)
    add_library(PhoneNumber::PhoneNumber SHARED IMPORTED GLOBAL)
    set_target_properties(PhoneNumber::PhoneNumber PROPERTIES
        IMPORTED_LOCATION ${PhoneNumber_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${PhoneNumber_INCLUDE_DIR})
endif()

# libphonenumber as Debian ships it: headers and static libraries, no CMake or
# pkg-config file. The static libraries are the ones linked: the shared ones
# would cost every start of telkaro-tool some milliseconds of loading
# protobuf and abseil, even for the commands that read no telephone number.
# Gives the imported target PhoneNumber::PhoneNumber.
find_path(PhoneNumber_INCLUDE_DIR phonenumbers/phonenumberutil.h)
find_library(PhoneNumber_LIBRARY NAMES libphonenumber.a)
find_library(PhoneNumber_PROTOBUF_LITE_LIBRARY NAMES libprotobuf-lite.a)
set(PhoneNumber_ABSL_LIBRARIES)
foreach(part raw_hash_set hash city low_level_hash strings strings_internal throw_delegate raw_logging_internal
        hashtablez_sampler)
    find_library(PhoneNumber_ABSL_${part}_LIBRARY NAMES libabsl_${part}.a)
    list(APPEND PhoneNumber_ABSL_LIBRARIES ${PhoneNumber_ABSL_${part}_LIBRARY})
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PhoneNumber
    REQUIRED_VARS PhoneNumber_LIBRARY PhoneNumber_INCLUDE_DIR PhoneNumber_PROTOBUF_LITE_LIBRARY PhoneNumber_ABSL_LIBRARIES)

if(PhoneNumber_FOUND AND NOT TARGET PhoneNumber::PhoneNumber)
    find_package(ICU REQUIRED COMPONENTS uc i18n)
    find_package(Threads REQUIRED)
    # What the library needs follows it on every link line.
    add_library(PhoneNumber::PhoneNumber STATIC IMPORTED GLOBAL)
    set_target_properties(PhoneNumber::PhoneNumber PROPERTIES
        IMPORTED_LOCATION ${PhoneNumber_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${PhoneNumber_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES
            "${PhoneNumber_PROTOBUF_LITE_LIBRARY};${PhoneNumber_ABSL_LIBRARIES};ICU::uc;ICU::i18n;Threads::Threads")
endif()

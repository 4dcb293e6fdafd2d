/*
 * Gives the text for an encoding error, with a general one for values outside the enum.
 */
#include "runtime/formats/real6.hpp"

namespace formats {

std::string describe(Real6Error error) {
    switch (error) {
        case Real6Error::Overflow:
            return "real number out of range";
        case Real6Error::NotANumber:
            return "not a number";
    }
    return "unknown real number error";
}

}  // namespace formats

// Colour sets: the five interface colours the administrator chooses for the whole system (CONF
// "C00" of the standard data set) and each user may override (the user's UID record). Start-up
// loads both, keeps the one in use as General::ColourScheme and hands its "INACTIVE" and "FOCUS"
// colours to the focus-highlighting service.
//
// Colours are Windows colour values: 0x00BBGGRR, or 0x80000000 + n for system colour n
// (0x8000000F is the button face). 0 means "not set" throughout. Stored colours are decimal text
// in 16-character fields, signed or not; a value wider than 32 bits wraps.
#pragma once

#include <QColor>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ColourKey {
inline constexpr const char Active[] = "ACTIVE";
inline constexpr const char Inactive[] = "INACTIVE";
inline constexpr const char Workflow[] = "WORKFLOW";
inline constexpr const char Administration[] = "ADMINISTRATION";
inline constexpr const char Focus[] = "FOCUS";
}  // namespace ColourKey

// One colour.
class clsColour {
  public:
    uint32_t Colour() const { return colour_; }
    void SetColour(uint32_t colour) { colour_ = colour; }
    // The colour on screen (a system colour as the current palette has it).
    QColor ToQColor() const;

  private:
    uint32_t colour_ = 0;
};

// An ordered set of colours, each under an optional key (letter case ignored); positions count
// from 1. A new set holds the five keys ACTIVE, INACTIVE, WORKFLOW, ADMINISTRATION, FOCUS, in
// this order, all 0. References to its colours stay valid until they are removed.
class clsColours {
  public:
    clsColours();
    clsColours(const clsColours&) = delete;
    clsColours& operator=(const clsColours&) = delete;

    // Appends a colour; with an empty key it is found only by position. A key already in the set
    // raises run-time error 457.
    clsColour& Add(uint32_t colour, const std::string& sKey);
    // The colour under a key (error 5 when none) or at a position (error 9 outside 1..Count).
    clsColour& Item(std::string_view key);
    clsColour& Item(int position);
    clsColour& operator[](std::string_view key) { return Item(key); }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Remove(std::string_view key);
    void Remove(int position);
    // True when some colour is not 0.
    bool ValidColourSet() const;
    // Every colour 0.
    void InitialiseColours();

    // Iteration in order (VB's For Each).
    class Iterator {
      public:
        using Base = std::vector<std::pair<std::string, std::unique_ptr<clsColour>>>::const_iterator;
        explicit Iterator(Base it) : it_(it) {}
        clsColour& operator*() const { return *it_->second; }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return it_ != other.it_; }

      private:
        Base it_;
    };
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

  private:
    size_t IndexOf(std::string_view key) const;
    std::vector<std::pair<std::string, std::unique_ptr<clsColour>>> entries_;
};

namespace General {

// The system's choice, the signed-on user's choice, and the set in use (one of the two).
inline std::unique_ptr<clsColours> SystemColours;
inline std::unique_ptr<clsColours> UserColours;
inline clsColours* ColourScheme = nullptr;

// A stored colour field as a colour: its decimal number (blanks ignored, reading stops at the
// first character that is not part of the number, no digits give 0), rounded to a whole number
// and wrapped into 32 bits.
uint32_t ColourFromText(std::string_view text);

// SystemColours from "C00" of the standard data set. CONF is closed and opened again in the data
// set that was selected, which is selected again also when an error goes to the caller. True when
// some colour is set.
bool LoadSystemColours();
// UserColours from the UID record of the shared value "USER_ID" in the standard data set (UID stays
// open there). True when some colour is set.
bool LoadUserColours();
// Clears and loads both sets. ColourScheme becomes the user's set when it has any colour, else the
// system's, which gets the button face for its first four colours and white for "FOCUS" when it
// has none either. Always true. A read that the store fails raises StoreFailure (StoreFailure.h)
// from all three: colours that could not be read are not taken for none.
bool LoadColourScheme();

}  // namespace General

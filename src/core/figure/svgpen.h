#pragma once
// The SVG text writer every module's figures are drawn with. Every coordinate and size passes through
// num(), which writes a non-finite value as 0, so no NaN or infinity can reach a drawing whatever the
// input. Pure: no Qt, so figure builders and their tests never need a window.
#include <string>
#include <string_view>
#include <vector>

namespace kesto::figure {

struct Pt {
    double x = 0, y = 0;
};

// Fixed one-decimal number for coordinates; 0 for a non-finite value.
std::string num(double v);
// XML text escaping (&, <, >, ").
std::string esc(std::string_view s);
// Estimated advance of a UTF-8 text in the program's typeface at the given size (Hangul wide, Latin
// narrow); a little wide rather than narrow, so a label given room by it fits.
double textWidth(std::string_view s, double size);
// A finite value or the fallback.
inline double finiteOr(double v, double fallback) { return v == v && v - v == 0 ? v : fallback; }

struct TextStyle {
    double size = 12;
    std::string anchor = "start";  // start, middle, end
    std::string fill = "#111";
    bool bold = false;
    bool halo = false;  // a white box behind the text so it reads over lines and fills
};

class Pen {
public:
    Pen(double width, double height);

    void line(Pt a, Pt b, std::string_view stroke = "#111", double width = 1, std::string_view dash = {});
    void polyline(const std::vector<Pt>& p, std::string_view stroke, double width = 1, std::string_view dash = {});
    // cls, when given, names the element (tests and styling find faces and arrows by it).
    void polygon(const std::vector<Pt>& p, std::string_view fill, std::string_view stroke, double width = 1,
                 std::string_view dash = {}, std::string_view cls = {}, double opacity = 1);
    void rect(double x, double y, double w, double h, std::string_view fill, std::string_view stroke,
              double width = 1, double rx = 0, std::string_view dash = {});
    void circle(Pt c, double r, std::string_view fill, std::string_view stroke, double width = 1);
    void text(Pt at, std::string_view s, const TextStyle& st = {});
    // A label set with its subscripts now, so the SVG itself carries them (exported files too): the
    // symbols of the report's list ("Cpe", "fck") and explicit ones written "σ_{max}". Without any
    // subscript it is text(). The pieces are marked done, so the display pass leaves them alone.
    void label(Pt at, std::string_view s, const TextStyle& st = {});
    // An arrow from tail to tip with a filled head at the tip; cls names it ("arr " + cls).
    void arrow(Pt tail, Pt tip, std::string_view color, double width = 1.4, double head = 7,
               std::string_view cls = {});
    void raw(std::string_view s) { m_body += s; }

    double width() const { return m_w; }
    double height() const { return m_h; }
    std::string str() const;

private:
    double m_w, m_h;
    std::string m_body;
};

}  // namespace kesto::figure

#include "database/ShapeTextCheck.h"

#include <charconv>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Walks the text token by token, as the kernel's stream extraction splits it.
class ShapeTextWalker {
public:
    ShapeTextWalker(const char* text, std::size_t size) : p_(text), end_(text + size) {}

    bool Check()
    {
        int version = 0;
        return SkipToHeader(version) && Locations() && Section("Curve2ds", [this] { return Curve2d(0); }) &&
               Section("Curves", [this] { return Curve(0); }) && Polygons3D() && PolygonsOnTriangulation() &&
               Section("Surfaces", [this] { return Surface(0); }) && Triangulations(version >= 3) &&
               Expect("TShapes");
    }

private:
    // The reader skips lines up to the one naming the format.
    bool SkipToHeader(int& version)
    {
        static constexpr std::string_view kHeader = "CASCADE Topology V";
        while (p_ < end_) {
            const char* eol = p_;
            while (eol < end_ && *eol != '\n')
                ++eol;
            const std::string_view line(p_, std::size_t(eol - p_));
            p_ = eol < end_ ? eol + 1 : eol;
            if (line.substr(0, kHeader.size()) == kHeader && line.size() > kHeader.size()) {
                version = line[kHeader.size()] - '0';
                return true;
            }
        }
        return false;
    }

    bool Next(std::string_view& token)
    {
        while (p_ < end_ && IsSpace(*p_))
            ++p_;
        const char* start = p_;
        while (p_ < end_ && !IsSpace(*p_))
            ++p_;
        token = std::string_view(start, std::size_t(p_ - start));
        return !token.empty();
    }

    bool Expect(std::string_view word)
    {
        std::string_view token;
        return Next(token) && token == word;
    }

    bool Int(int64_t& value)
    {
        std::string_view token;
        if (!Next(token))
            return false;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        return ec == std::errc() && ptr == token.data() + token.size();
    }

    bool Flag(bool& value)
    {
        int64_t v = 0;
        if (!Int(v) || (v != 0 && v != 1))
            return false;
        value = v == 1;
        return true;
    }

    // Whether `items` items of `tokensEach` tokens each fit in what is left.
    bool Fits(int64_t items, int64_t tokensEach) const
    {
        if (items < 0)
            return false;
        const int64_t left = int64_t(end_ - p_);
        return items <= (left / 2 + 1) / tokensEach;
    }

    bool Skip(int64_t tokens)
    {
        if (!Fits(tokens, 1))
            return false;
        std::string_view token;
        for (int64_t i = 0; i < tokens; ++i)
            if (!Next(token))
                return false;
        return true;
    }

    // Checks the count, then skips that many items of `tokensEach` tokens.
    bool Items(int64_t count, int64_t tokensEach) { return Fits(count, tokensEach) && Skip(count * tokensEach); }

    template <class F>
    bool Section(std::string_view name, F item)
    {
        int64_t count = 0;
        if (!Expect(name) || !Int(count) || !Fits(count, 1))
            return false;
        for (int64_t i = 0; i < count; ++i)
            if (!item())
                return false;
        return true;
    }

    // Each entry is a transformation (1) or a product of powers of earlier
    // transformations (2). The reader raises the entry an item names to its
    // power by repeated multiplication, which for a product takes time growing
    // with the square of the power: items may name plain transformations only,
    // as the kernel writes them. Entries the reader would drop or merge (empty,
    // a single plain power, repeated) would shift the numbering under this rule.
    bool Locations()
    {
        std::vector<bool> plain{false};  // by index from 1
        std::set<std::vector<std::pair<int64_t, int64_t>>> products;
        return Section("Locations", [&] {
            int64_t type = 0;
            if (!Int(type))
                return false;
            if (type == 1) {
                plain.push_back(true);
                return Skip(12);  // three rows of a 3x4 matrix
            }
            if (type != 2)
                return false;
            std::vector<std::pair<int64_t, int64_t>> items;
            for (;;) {
                int64_t index = 0, power = 0;
                if (!Int(index))
                    return false;
                if (index == 0)
                    break;
                if (index < 0 || index >= int64_t(plain.size()) || !plain[size_t(index)] || !Int(power) ||
                    power == 0 || (!items.empty() && items.back().first == index))
                    return false;
                items.emplace_back(index, power);
            }
            if (items.empty() || (items.size() == 1 && items[0].second == 1) || !products.insert(items).second)
                return false;
            plain.push_back(false);
            return true;
        });
    }

    // Poles of a Bezier curve: rational flag, degree, degree + 1 poles.
    bool BezierPoles(int dimension)
    {
        bool rational = false;
        int64_t degree = 0;
        return Flag(rational) && Int(degree) && degree >= 0 && Items(degree + 1, dimension + (rational ? 1 : 0));
    }

    // Rational and periodic flags, degree, pole and knot counts, poles, then (knot, multiplicity) pairs.
    bool BSplineCurve(int dimension)
    {
        bool rational = false, periodic = false;
        int64_t degree = 0, poles = 0, knots = 0;
        return Flag(rational) && Flag(periodic) && Int(degree) && Int(poles) && Int(knots) && Fits(poles, 1) &&
               Fits(knots, 1) && Items(poles, dimension + (rational ? 1 : 0)) && Items(knots, 2);
    }

    bool Curve2d(int depth)
    {
        int64_t type = 0;
        if (depth > kMaxShapeTextNesting || !Int(type))
            return false;
        switch (type) {
        case 1: return Skip(4);   // line: point, direction
        case 2: return Skip(7);   // circle: centre, two axes, radius
        case 3: return Skip(8);   // ellipse: two radii
        case 4: return Skip(7);   // parabola: focal distance
        case 5: return Skip(8);   // hyperbola: two radii
        case 6: return BezierPoles(2);
        case 7: return BSplineCurve(2);
        case 8: return Skip(2) && Curve2d(depth + 1);  // trimmed: two parameters, basis
        case 9: return Skip(1) && Curve2d(depth + 1);  // offset: distance, basis
        default: return false;
        }
    }

    bool Curve(int depth)
    {
        int64_t type = 0;
        if (depth > kMaxShapeTextNesting || !Int(type))
            return false;
        switch (type) {
        case 1: return Skip(6);   // line: point, direction
        case 2: return Skip(13);  // circle: centre, three axes, radius
        case 3: return Skip(14);  // ellipse: two radii
        case 4: return Skip(13);  // parabola: focal distance
        case 5: return Skip(14);  // hyperbola: two radii
        case 6: return BezierPoles(3);
        case 7: return BSplineCurve(3);
        case 8: return Skip(2) && Curve(depth + 1);  // trimmed: two parameters, basis
        case 9: return Skip(4) && Curve(depth + 1);  // offset: distance, direction, basis
        default: return false;
        }
    }

    bool Surface(int depth)
    {
        int64_t type = 0;
        if (depth > kMaxShapeTextNesting || !Int(type))
            return false;
        switch (type) {
        case 1: return Skip(12);  // plane: origin, three axes
        case 2: return Skip(13);  // cylinder: radius
        case 3: return Skip(14);  // cone: radius, angle
        case 4: return Skip(13);  // sphere: radius
        case 5: return Skip(14);  // torus: two radii
        case 6: return Skip(3) && Curve(depth + 1);  // extrusion: direction, curve
        case 7: return Skip(6) && Curve(depth + 1);  // revolution: axis, curve
        case 8: {
            bool uRational = false, vRational = false;
            int64_t uDegree = 0, vDegree = 0;
            if (!Flag(uRational) || !Flag(vRational) || !Int(uDegree) || !Int(vDegree) || !Fits(uDegree + 1, 1) ||
                !Fits(vDegree + 1, 1))
                return false;
            return Items((uDegree + 1) * (vDegree + 1), 3 + (uRational || vRational ? 1 : 0));
        }
        case 9: {
            bool uRational = false, vRational = false, uPeriodic = false, vPeriodic = false;
            int64_t uDegree = 0, vDegree = 0, uPoles = 0, vPoles = 0, uKnots = 0, vKnots = 0;
            if (!Flag(uRational) || !Flag(vRational) || !Flag(uPeriodic) || !Flag(vPeriodic) || !Int(uDegree) ||
                !Int(vDegree) || !Int(uPoles) || !Int(vPoles) || !Int(uKnots) || !Int(vKnots))
                return false;
            for (int64_t n : {uPoles, vPoles, uKnots, vKnots})
                if (!Fits(n, 1))
                    return false;
            return Items(uPoles * vPoles, 3 + (uRational || vRational ? 1 : 0)) && Items(uKnots, 2) &&
                   Items(vKnots, 2);
        }
        case 10: return Skip(4) && Surface(depth + 1);  // rectangular trimmed: four parameters, basis
        case 11: return Skip(1) && Surface(depth + 1);  // offset: distance, basis
        default: return false;
        }
    }

    bool Polygons3D()
    {
        return Section("Polygon3D", [this] {
            int64_t nodes = 0;
            bool parameters = false;
            return Int(nodes) && Flag(parameters) && Fits(nodes, 3) && Skip(1) && Items(nodes, 3) &&
                   (!parameters || Items(nodes, 1));
        });
    }

    bool PolygonsOnTriangulation()
    {
        return Section("PolygonOnTriangulations", [this] {
            int64_t nodes = 0;
            bool parameters = false;
            // Node indices, "p", the deflection, then the parameter flag and parameters.
            return Int(nodes) && Items(nodes, 1) && Skip(2) && Flag(parameters) && (!parameters || Items(nodes, 1));
        });
    }

    bool Triangulations(bool withNormalsFlag)
    {
        return Section("Triangulations", [this, withNormalsFlag] {
            int64_t nodes = 0, triangles = 0;
            bool uv = false, normals = false;
            if (!Int(nodes) || !Int(triangles) || !Flag(uv) || (withNormalsFlag && !Flag(normals)))
                return false;
            return Fits(nodes, 3) && Fits(triangles, 3) && Skip(1) && Items(nodes, 3) && (!uv || Items(nodes, 2)) &&
                   Items(triangles, 3) && (!normals || Items(nodes, 3));
        });
    }

    const char* p_;
    const char* end_;
};

bool TokensFitTheReader(const char* text, std::size_t size)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (IsSpace(text[i]))
            run = 0;
        else if (++run > kMaxShapeTextToken)
            return false;
    }
    return true;
}

}  // namespace

bool ShapeTextWithinBounds(const char* text, std::size_t size)
{
    return TokensFitTheReader(text, size) && ShapeTextWalker(text, size).Check();
}

/*
 * Turns a set of probe positions into cells linked by neighbour indices. The positions are
 * jittered and tetrahedralised, each tetrahedron becomes an inner cell, and faces with a
 * tetrahedron on one side only form the hull. Hull normals are averaged into a ray per probe, and
 * each hull face gets an outer cell with a polynomial for its extrusion along those rays. Inner
 * cells must fill the array first, as outer cells are numbered behind them. Connectivity comes
 * from the jittered points; matrices, normals and polynomials use the real ones, except in flat
 * cells.
 */
#include "Tools/DataBuilder/LightProbeCellBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/GI/LightProbes.h"

namespace
{
struct Point
{
    double x, y, z;
};

Point operator-(const Point& a, const Point& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point operator+(const Point& a, const Point& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point operator*(const Point& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Point& a, const Point& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point Cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point FromVector(const Vector3f& v)
{
    return {double(v.x), double(v.y), double(v.z)};
}

// Six times the volume, signed by the winding. With a at the origin and b, c, d one unit along x,
// y and z it gives 1; swapping two vertices gives -1.
double SignedVolume(const Point& a, const Point& b, const Point& c, const Point& d)
{
    return Dot(b - a, Cross(c - a, d - a));
}

struct Tetrahedron
{
    std::array<int, 4> v;
    Point center;
    double radiusSquared;
    bool removed = false;
};

// Solves for the point equally far from all four vertices, working relative to the first. For the
// origin and the three unit axis points the numerator is (1, 1, 1) and det is 2, so the centre is
// (0.5, 0.5, 0.5) and the squared radius 0.75. A det of exactly zero returns false and leaves the
// sphere unset.
bool Circumsphere(const std::vector<Point>& points, Tetrahedron& tet)
{
    const Point& a = points[size_t(tet.v[0])];
    const Point b = points[size_t(tet.v[1])] - a;
    const Point c = points[size_t(tet.v[2])] - a;
    const Point d = points[size_t(tet.v[3])] - a;
    const double det = 2.0 * Dot(b, Cross(c, d));
    if (det == 0.0)
        return false;
    const Point numerator =
        Cross(c, d) * Dot(b, b) + Cross(d, b) * Dot(c, c) + Cross(b, c) * Dot(d, d);
    const Point offset = numerator * (1.0 / det);
    tet.center = a + offset;
    tet.radiusSquared = Dot(offset, offset);
    return true;
}

using Face = std::array<int, 3>;
// Sorting gives a face one key whatever the winding it is listed in: (7, 2, 5) and (5, 7, 2) both
// become (2, 5, 7).
Face SortedFace(int a, int b, int c)
{
    Face face{a, b, c};
    std::sort(face.begin(), face.end());
    return face;
}

// A small deterministic offset per probe, so that probes on a grid (on
// one sphere, four in one plane) still divide into one set of cells.
Point Jitter(int index, double scale)
{
    uint32_t h = uint32_t(index) * 2654435761u + 0x9E3779B9u;
    double values[3];
    for (double& value : values)
    {
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        value = (double(h & 0xFFFF) / 65535.0 - 0.5) * scale;
    }
    return {values[0], values[1], values[2]};
}

// Bowyer-Watson over the jittered points; the tetrahedra of the real points.
std::vector<std::array<int, 4>> Tetrahedralise(const std::vector<Point>& points)
{
    const int n = int(points.size());
    Point lo = points[0];
    Point hi = points[0];
    for (const Point& p : points)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Point center = (lo + hi) * 0.5;
    const double size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6});
    std::vector<Point> all = points;
    const double far = size * 100.0;
    // Four helper vertices, numbered n to n + 3, span a tetrahedron far around the points, so each
    // inserted point falls inside it. For a set of extent 1 the top one sits 300 above the centre.
    all.push_back(center + Point{0, far * 3, 0});
    all.push_back(center + Point{-far * 3, -far, -far * 2});
    all.push_back(center + Point{far * 3, -far, -far * 2});
    all.push_back(center + Point{0, -far, far * 3});

    std::vector<Tetrahedron> tets;
    Tetrahedron first{{n, n + 1, n + 2, n + 3}, {}, 0};
    Circumsphere(all, first);
    tets.push_back(first);
    for (int i = 0; i < n; ++i)
    {
        const Point& p = all[size_t(i)];
        // Tetrahedra whose circumsphere holds the new point break the Delaunay rule and are dug
        // out. A face counted twice lies between two of them; a face counted once bounds the
        // cavity and is joined to the new point.
        std::map<Face, int> faceUses;
        std::vector<std::array<int, 3>> faces;
        for (Tetrahedron& tet : tets)
        {
            if (tet.removed)
                continue;
            const Point d = p - tet.center;
            if (Dot(d, d) >= tet.radiusSquared)
                continue;
            tet.removed = true;
            static constexpr int kFaces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
            for (const auto& f : kFaces)
            {
                const std::array<int, 3> face{tet.v[size_t(f[0])], tet.v[size_t(f[1])], tet.v[size_t(f[2])]};
                faceUses[SortedFace(face[0], face[1], face[2])] += 1;
                faces.push_back(face);
            }
        }
        for (const std::array<int, 3>& face : faces)
        {
            if (faceUses[SortedFace(face[0], face[1], face[2])] != 1)
                continue;
            Tetrahedron tet{{face[0], face[1], face[2], i}, {}, 0};
            if (Circumsphere(all, tet))
                tets.push_back(tet);
        }
        tets.erase(std::remove_if(tets.begin(), tets.end(), [](const Tetrahedron& t) { return t.removed; }),
                   tets.end());
    }
    std::vector<std::array<int, 4>> result;
    for (const Tetrahedron& tet : tets)
    {
        if (*std::max_element(tet.v.begin(), tet.v.end()) >= n)
            continue;
        std::array<int, 4> v = tet.v;
        // The insertion above does not track winding, so it is settled here. The caller sums
        // signed volumes, and terms of mixed sign would cancel.
        if (SignedVolume(all[size_t(v[0])], all[size_t(v[1])], all[size_t(v[2])], all[size_t(v[3])]) < 0.0)
            std::swap(v[0], v[1]);
        result.push_back(v);
    }
    return result;
}

// Element (row, column) of the inverse lands at row + 3 * column, the layout of the cell matrix. A
// determinant within 1e-12 of zero counts as flat and leaves inverse unwritten.
bool Invert3x3(const Point columns[3], double inverse[9])
{
    // Rows of the inverse are the cross products of the other columns over the determinant.
    const Point r0 = Cross(columns[1], columns[2]);
    const Point r1 = Cross(columns[2], columns[0]);
    const Point r2 = Cross(columns[0], columns[1]);
    const double det = Dot(columns[0], r0);
    if (std::fabs(det) < 1e-12)
        return false;
    const Point rows[3] = {r0 * (1.0 / det), r1 * (1.0 / det), r2 * (1.0 / det)};
    for (int row = 0; row < 3; ++row)
    {
        inverse[row + 0] = rows[row].x;
        inverse[row + 3] = rows[row].y;
        inverse[row + 6] = rows[row].z;
    }
    return true;
}

// Stores the row vector R and its constant as coefficient j of an outer cell.
void SetCoefficient(LightProbeCell& cell, int j, const Point& row, double constant)
{
    // With the rows spread over a column-major matrix, matrix * p + offset yields the three
    // polynomial coefficients at once.
    cell.matrix[j] = float(row.x);
    cell.matrix[3 + j] = float(row.y);
    cell.matrix[6 + j] = float(row.z);
    cell.offset[j] = float(constant);
}

// The polynomial in t whose root puts p in the plane of the triangle
// extruded along the rays: (p - x0 - t r0) . (e1(t) x e2(t)) = 0.
void SetExtrusionPolynomial(LightProbeCell& cell, const Point x[3], const Point r[3])
{
    // At distance t the corners are x + t r, so the edges are A1 + t B1 and A2 + t B2. Their cross
    // product expands to N0 + t N1 + t^2 N2.
    const Point A1 = x[1] - x[0];
    const Point A2 = x[2] - x[0];
    const Point B1 = r[1] - r[0];
    const Point B2 = r[2] - r[0];
    const Point N0 = Cross(A1, A2);
    const Point N1 = Cross(A1, B2) + Cross(B1, A2);
    const Point N2 = Cross(B1, B2);
    // f(t) = c0 + c1 t + c2 t^2 + c3 t^3, each ck = Rk . p + constant k.
    const Point R2 = N2;
    const double k2 = -Dot(N2, x[0]) - Dot(r[0], N1);
    const Point R1 = N1;
    const double k1 = -Dot(N1, x[0]) - Dot(r[0], N0);
    const Point R0 = N0;
    const double k0 = -Dot(N0, x[0]);
    // The cubic term does not depend on p, so it can be divided out in advance, leaving a stored
    // cubic whose leading coefficient is 1.
    const double c3 = -Dot(r[0], N2);
    if (std::fabs(c3) > 1e-6)
    {
        const double s = 1.0 / c3;
        SetCoefficient(cell, 0, R2 * s, k2 * s);
        SetCoefficient(cell, 1, R1 * s, k1 * s);
        SetCoefficient(cell, 2, R0 * s, k0 * s);
        cell.indices[3] = -1;
        return;
    }
    // Without a cubic term the coefficients of t^2, t and 1 are stored undivided, and -2 in the
    // fourth index tells this from the cubic's -1. Parallel rays lead here: with corners (0,0,0),
    // (0,1,0), (1,0,0) and all rays (0,0,1), c2 is 0, c1 is 1 and c0 is -p.z, so t = p.z.
    SetCoefficient(cell, 0, R2, k2);
    SetCoefficient(cell, 1, R1, k1);
    SetCoefficient(cell, 2, R0, k0);
    cell.indices[3] = -2;
}
} // namespace

bool BuildLightProbeCells(LightProbes& probes, core::string& error)
{
    const dynamic_array<Vector3f>& positions = probes.GetPositions();
    const int n = int(positions.size());
    // Cleared before the checks, so a failure leaves no cells or rays from an earlier build.
    probes.GetCells().clear();
    probes.GetHullRays().clear();
    if (n < 4)
    {
        error = "light probes need at least four positions";
        return false;
    }
    std::vector<Point> real;
    for (const Vector3f& v : positions)
        real.push_back(FromVector(v));
    Point lo = real[0];
    Point hi = real[0];
    for (const Point& p : real)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const double size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    std::vector<Point> jittered = real;
    for (int i = 0; i < n; ++i)
        jittered[size_t(i)] = real[size_t(i)] + Jitter(i, size * 1e-4);

    std::vector<std::array<int, 4>> tets = Tetrahedralise(jittered);
    const double minimumVolume = size * size * size * 1e-9;
    double total = 0.0;
    // Measured on the real positions, because the jitter lends even a flat set some volume.
    for (const auto& v : tets)
        total += SignedVolume(real[size_t(v[0])], real[size_t(v[1])], real[size_t(v[2])], real[size_t(v[3])]);
    if (tets.empty() || total <= minimumVolume)
    {
        error = "the light probe positions lie in one plane and span no volume";
        return false;
    }

    // Faces of the tetrahedra: the inner neighbours, and the hull.
    std::map<Face, std::vector<std::pair<int, int>>> faces;
    for (int t = 0; t < int(tets.size()); ++t)
    {
        const auto& v = tets[size_t(t)];
        for (int k = 0; k < 4; ++k)
        {
            // Face k is the one opposite vertex k, and neighbours[k] follows the same numbering:
            // face 0 of (4, 7, 8, 9) is (7, 8, 9).
            const int a = v[size_t((k + 1) % 4)], b = v[size_t((k + 2) % 4)], c = v[size_t((k + 3) % 4)];
            faces[SortedFace(a, b, c)].push_back({t, k});
        }
    }
    dynamic_array<LightProbeCell>& cells = probes.GetCells();
    cells.resize_fill(tets.size(), LightProbeCell{});
    for (int t = 0; t < int(tets.size()); ++t)
    {
        LightProbeCell& cell = cells[size_t(t)];
        const auto& v = tets[size_t(t)];
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = v[size_t(k)];
            cell.neighbours[k] = -1;
        }
        const Point* source = &real[0];
        // The inverse of these columns maps a point, taken relative to the fourth vertex, to the
        // weights of the first three; the fourth weight is 1 minus their sum.
        Point columns[3] = {real[size_t(v[0])] - real[size_t(v[3])], real[size_t(v[1])] - real[size_t(v[3])],
                            real[size_t(v[2])] - real[size_t(v[3])]};
        double inverse[9];
        if (!Invert3x3(columns, inverse))
        {
            // A flat cell of probes in one plane: its jittered shape keeps the walk going.
            source = &jittered[0];
            for (int k = 0; k < 3; ++k)
                columns[k] = source[v[size_t(k)]] - source[v[3]];
            Invert3x3(columns, inverse);
        }
        for (int k = 0; k < 9; ++k)
            cell.matrix[k] = float(inverse[k]);
    }

    // A face with one tetrahedron behind it. The opposite member is that tetrahedron's vertex slot
    // off the face, and so also the neighbour slot its outer cell will fill.
    struct HullFace
    {
        int tet;
        int opposite;
        std::array<int, 3> v;
        Point normal;
    };
    std::vector<HullFace> hull;
    for (const auto& [key, uses] : faces)
    {
        if (uses.size() == 2)
        {
            cells[size_t(uses[0].first)].neighbours[uses[0].second] = uses[1].first;
            cells[size_t(uses[1].first)].neighbours[uses[1].second] = uses[0].first;
            continue;
        }
        const auto& v = tets[size_t(uses[0].first)];
        HullFace face{uses[0].first, uses[0].second, key, {}};
        const Point& x0 = real[size_t(face.v[0])];
        Point outward = Cross(real[size_t(face.v[2])] - x0, real[size_t(face.v[1])] - x0);
        // The sorted key has lost the winding, so the vertex off the face tells which side is
        // inside. Vertices and normal are flipped together because the extrusion polynomial takes
        // its sign from the vertex order.
        if (Dot(outward, real[size_t(v[size_t(face.opposite)])] - x0) > 0.0)
        {
            std::swap(face.v[1], face.v[2]);
            outward = outward * -1.0;
        }
        const double length = std::sqrt(Dot(outward, outward));
        face.normal = length > 0.0 ? outward * (1.0 / length) : Point{0, 0, 0};
        hull.push_back(face);
    }

    // Hull rays: the mean outward normal of each hull probe's faces.
    std::vector<Point> rays(size_t(n), Point{0, 0, 0});
    // Each face counts equally, whatever its area. A probe with one normal along each of x, y and
    // z gets the ray (0.577, 0.577, 0.577).
    for (const HullFace& face : hull)
        for (int k = 0; k < 3; ++k)
            rays[size_t(face.v[size_t(k)])] = rays[size_t(face.v[size_t(k)])] + face.normal;
    dynamic_array<Vector3f>& hullRays = probes.GetHullRays();
    hullRays.resize_fill(size_t(n), Vector3f(0, 0, 0));
    for (int i = 0; i < n; ++i)
    {
        const double length = std::sqrt(Dot(rays[size_t(i)], rays[size_t(i)]));
        // Probes that touch no hull face keep a zero ray, so the ray array still lines up with the
        // positions.
        if (length > 0.0)
            rays[size_t(i)] = rays[size_t(i)] * (1.0 / length);
        hullRays[size_t(i)] = Vector3f(float(rays[size_t(i)].x), float(rays[size_t(i)].y), float(rays[size_t(i)].z));
    }

    // Outer cells, one per hull face, joined across the hull edges.
    const int firstOuter = int(cells.size());
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;
    for (int h = 0; h < int(hull.size()); ++h)
    {
        const HullFace& face = hull[size_t(h)];
        LightProbeCell cell{};
        Point x[3];
        Point r[3];
        for (int k = 0; k < 3; ++k)
        {
            cell.indices[k] = face.v[size_t(k)];
            x[k] = real[size_t(face.v[size_t(k)])];
            r[k] = rays[size_t(face.v[size_t(k)])];
            // Edge k lies opposite corner k, and the ordered pair gives the faces that share it
            // one key.
            const int a = face.v[size_t((k + 1) % 3)], b = face.v[size_t((k + 2) % 3)];
            edges[{std::min(a, b), std::max(a, b)}].push_back({firstOuter + h, k});
        }
        cell.neighbours[0] = cell.neighbours[1] = cell.neighbours[2] = -1;
        cell.neighbours[3] = face.tet;
        SetExtrusionPolynomial(cell, x, r);
        cells.push_back(cell);
        cells[size_t(face.tet)].neighbours[face.opposite] = firstOuter + h;
    }
    for (const auto& [key, uses] : edges)
    {
        // Without exactly two faces there is no single partner across the edge, and those slots
        // stay -1.
        if (uses.size() != 2)
            continue;
        cells[size_t(uses[0].first)].neighbours[uses[0].second] = uses[1].first;
        cells[size_t(uses[1].first)].neighbours[uses[1].second] = uses[0].first;
    }
    return true;
}

#include "fe/solve.h"

#include <Eigen/SparseCholesky>
#include <cmath>

namespace kesto::fe::detail {

bool solveSymmetric(const Eigen::SparseMatrix<double>& K, const Eigen::VectorXd& f, Eigen::VectorXd& x) {
    if (K.rows() == 0) {
        x.resize(0);
        return true;
    }
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower> ldlt;
    ldlt.compute(K);
    if (ldlt.info() != Eigen::Success) return false;
    const Eigen::VectorXd& d = ldlt.vectorD();
    const double big = d.cwiseAbs().maxCoeff();
    // A stiffness matrix is positive definite once the structure is held: a pivot that is not clearly
    // positive means a mechanism.
    if (!(big > 0) || !std::isfinite(big) || d.minCoeff() <= 1e-12 * big) return false;
    x = ldlt.solve(f);
    if (ldlt.info() != Eigen::Success) return false;
    return x.allFinite();
}

}  // namespace kesto::fe::detail

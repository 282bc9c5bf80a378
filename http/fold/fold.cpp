// The folds of the identity, render and query algebras, compiled once.
#include "http/fold/fold.hpp"

namespace zubrell::http::fold {

#define ZUBRELL_FOLD_INSTANTIATE_(Type)                                                          \
  template Result<ModelResults, Type> fold<ModelResults, Type>(const IdentityAlg&, const Type&); \
  template std::string fold<SameResult<std::string>, Type>(const TextAlg&, const Type&);         \
  template bool fold<SameResult<bool>, Type>(const BoolAlg&, const Type&);
ZUBRELL_HTTP_FOLD_TYPES(ZUBRELL_FOLD_INSTANTIATE_)
#undef ZUBRELL_FOLD_INSTANTIATE_

}  // namespace zubrell::http::fold

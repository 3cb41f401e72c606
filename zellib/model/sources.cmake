# The sources of the address objects, shared by the model library and the
# separate fuzz build (fuzz/).
set(ZELLIB_MODEL_OBJECT_SOURCES
  mylibcom.cpp
  abstract_class.cpp objects_class.cpp element_kinds.cpp street.cpp home.cpp registry_objects.cpp
  address_levels.cpp address_id.cpp address_codes.cpp adr_out.cpp address_format.cpp address.cpp)

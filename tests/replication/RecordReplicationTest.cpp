// Record replication tests.

-- Settings of the demo company over the installation's defaults (load after sql/keximpl.sql):
-- the consumption of mixtures, feed mixtures and calculations is booked as costs.
UPDATE keximpl SET ucet = 'A'
 WHERE popis IN ('UctovatNakladyKA', 'UctovatNakladySmesi', 'UctovatNakladyKrmsmesi');
